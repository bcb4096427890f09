#pragma once
// Binds the phone-bridge modules into the start-up steps and the hooks of the
// layers that call them (feed catalogue, Facebook sign-out, guest upgrade, push
// reports, local notifications).
struct StartupHooks;

void bindSdkStartup(StartupHooks& hooks);
