#include "platform/kitty_keys.h"

// Not built yet: no sequence is decoded as a kitty key event.
namespace dialmap {

std::optional<KittyKeyEvent> DecodeKittyKey(std::string_view) { return std::nullopt; }
bool IsModifierKey(const KittyKeyEvent&) { return false; }
std::optional<Key> ProgramKeyOf(const KittyKeyEvent&) { return std::nullopt; }

}  // namespace dialmap
