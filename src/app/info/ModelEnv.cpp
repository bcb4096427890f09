/*
 * Keeps one hook set, built on first use and replaced whole.
 */
#include "app/info/ModelEnv.h"

ModelEnv& modelEnv() {
    static ModelEnv env;
    return env;
}

void resetModelEnv() { modelEnv() = ModelEnv{}; }
