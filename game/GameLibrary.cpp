// Anchors the game library while its subsystems are being filled in.
namespace hl::game {
int LibraryVersion() { return 1; }
}  // namespace hl::game
