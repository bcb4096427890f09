#pragma once
// The game API's route table. Every route is one line of URLRoutes.def; the
// named constants and the look-up table below are both made from it.
#include <span>
#include <string_view>

struct URLRoute {
    std::string_view constant;       // e.g. "API_METHOD_ENTER_ROOM"
    std::string_view path;           // e.g. "room/enter"
    std::string_view replyFunction;  // entry of the reply dispatch; empty for none
    std::string_view publishedAs;    // event name of the reply; the path itself when empty

    bool hasReplyFunction() const { return !replyFunction.empty(); }
    std::string_view eventName() const { return publishedAs.empty() ? path : publishedAs; }
};

struct URLConst {
    static constexpr std::string_view API_URL_PREFIX = "/api/v1/";

#define URL_ROUTE(NAME, PATH, REPLY, PUBLISH) static constexpr std::string_view NAME = PATH;
#include "app/const/URLRoutes.def"
#undef URL_ROUTE

    // All routes in table order.
    static std::span<const URLRoute> routes();
    // The route of a path, or nullptr.
    static const URLRoute* findByPath(std::string_view path);
    // The route of a constant name ("API_METHOD_GET_PLAYER"), or nullptr.
    static const URLRoute* findByConstant(std::string_view constant);
};
