// The modifier and lock states of the moment, as a back-end reads them from its platform,
// and as the BIOS keyboard's rules take them.
#pragma once

namespace keys {

struct Modifiers {
  bool shift = false, ctrl = false, alt = false;
  bool altgr = false;  // the layout's third-level shift: it types characters, it is not Alt
  bool capslock = false, numlock = false;

  // Ctrl and Alt as the BIOS sees them: AltGr (which some systems report as Ctrl with Alt)
  // types characters rather than acting as either.
  constexpr bool bios_ctrl() const { return ctrl && !altgr; }
  constexpr bool bios_alt() const { return alt && !altgr; }
};

}  // namespace keys
