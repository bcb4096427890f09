#pragma once
// Binds the reply handlers' UI hooks (alerts, toasts, notices, the phone's
// dialog, the screen scale) and the notices' window hooks to the common widgets.
// Start-up calls it once, after the handlers are set up. The recharge prompt's
// window binds noticeHooks().openRechargeGuide itself when it exists.
void bindCommonWidgets();
