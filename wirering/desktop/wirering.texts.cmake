# wirering's words for the desktop, read by desktop/: its text for software
# centres (AppStream) and its line in the install's README.
set(NAME "Wire Toroid")
set(SUMMARY "A wire toroid turning about an axis that you place in space")
set(KEYWORDS toroid torus wireframe stereo anaglyph demo)
set(DESCRIPTION "A wire toroid of 6 rings of 6 segments turns about an axis through two points that you
      place in space, on an emulated 640 x 350, 16-colour PC display. It is seen in perspective from
      an eye that you move, or as a red/green stereo pair for anaglyph glasses, with the axis and a
      cross through the origin; a panel shows the selected point and the view.")
# Its line in the install's README (desktop/README.in), after its name.
set(README "Wire Toroid: a wire toroid of 6 x 6 segments with its axis,
               in perspective or as a red/green stereo pair")
