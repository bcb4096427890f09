/*
 * Plain compile-time numbers that sort mails by type and name the mail templates.
 */
#pragma once
// Mail types and mail templates.
#include <cstdint>

struct MessageConst {
    // Types run from 0 to 4, so 0 is a real type and can't stand for "none".
    static constexpr int MSG_TYPE_RECENT = 0;
    static constexpr int MSG_TYPE_FRIEND = 1;
    static constexpr int MSG_TYPE_CHIPS = 2;
    static constexpr int MSG_TYPE_SYSTEM = 3;
    static constexpr int MSG_TYPE_GIFT_PACK = 4;

    // Template ids are 64-bit and separate from the mail types above.
    static constexpr int64_t ADD_FRIEND_TABLE_ID = 1005;
    static constexpr int64_t DUIJIANG_MSG_TABLE_ID = 1034;
    static constexpr int64_t SYSTEM_MSG_TABLE_ID = 1035;
    static constexpr int64_t PERSONAL_MSG_TABLE_ID = 1036;
    static constexpr int64_t GIFT_PACKAGE_TABLE_ID = 1048;
};
