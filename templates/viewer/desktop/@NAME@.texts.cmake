# @NAME@'s words for the desktop, read by desktop/: its text for software
# centres (AppStream) and its line in the install's README.
set(NAME "@TITLE@")
set(SUMMARY "A wire toroid of 8 x 8 segments turning about an axis that you place in space")
set(KEYWORDS toroid torus wireframe demo)
set(DESCRIPTION "A wire toroid of 8 rings of 8 segments turns about an axis through two points that you
      place in space, on an emulated 640 x 350, 16-colour PC display.")
# Its line in the install's README (desktop/README.in), after its name.
set(README "a wire toroid of 8 x 8 segments")
