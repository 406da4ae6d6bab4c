# wirering-b's words for the desktop, read by desktop/: its text for software
# centres (AppStream) and its line in the install's README.
set(NAME "Wire Toroid (EGA, 12 x 12)")
set(SUMMARY "A finer wire toroid on the EGA display, turning about an axis that you place in space")
set(KEYWORDS toroid torus wireframe stereo anaglyph EGA demo)
set(DESCRIPTION "The wire toroid viewer on the emulated EGA display, with a toroid of 12 rings of 12
      segments that turns about an axis through two points that you place in space. It is seen in
      perspective from an eye that you move, or as a red/green stereo pair for anaglyph glasses.")
# Its line in the install's README (desktop/README.in), after its name.
set(README "Wire Toroid (EGA, 12 x 12): the same viewer on the EGA
               display, with a finer toroid")
