/*
 * Turns an act_id back into its item number.
 */
#include "app/const/ActiveItemConst.h"

#include "app/info/ModelMath.h"

// 1008 mod 1000 is 8, less 1 gives item 7.
int ActiveItemConst::itemOfActId(int64_t actId) { return static_cast<int>(floorMod(actId, 1000)) - 1; }
