#pragma once
// Binds the model's table and text hooks (ModelEnv) to TblManager and Lang.
// Start-up calls it once after loading the tables and texts; tests that reset the
// model environment call it again.
void installDataHooks();
