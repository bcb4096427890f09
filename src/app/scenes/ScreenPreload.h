#pragma once
// The images each screen draws as it opens, decoded ahead on the image worker
// while the player is on the screen before it: the lobby's during the login's
// loading screen, the table's and the rank window's while in the lobby.
namespace screen_preload {

void lobby();
void table();
void rankWindow();

}  // namespace screen_preload
