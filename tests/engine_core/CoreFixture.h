/*
 * Gives engine tests a reset runtime, an empty touch dispatcher, a root that has entered the tree
 * and a count of reported errors, and takes them down again.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/base/Guard.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Touch.h"

// Fresh virtual clock for every test; a running root node to attach to.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resetRuntime(true);
        engine::touchDispatcher().removeAll();
        root = engine::Node::create();
        root->enterTree();
        engine::setErrorHook([this](std::string_view) { ++errors; });
    }
    void TearDown() override {
        // The hook captures this fixture, so it is cleared before the fixture goes and before the
        // tree is torn down.
        engine::setErrorHook(nullptr);
        root->exitTree();
        root->cleanup();
        root.reset();
        engine::touchDispatcher().removeAll();
    }
    void advance(double s) { engine::scheduler().advance(s); }
    double now() const { return engine::scheduler().now(); }

    engine::NodePtr root;
    int errors = 0;
};
