# solidring's words for the desktop, read by desktop/: its text for software
# centres (AppStream) and its line in the install's README.
set(NAME "Shaded Toroid")
set(SUMMARY "A shaded toroid turning about an axis that you place in space")
set(KEYWORDS toroid torus shaded solid demo)
set(DESCRIPTION "A toroid of 144 faces, painted in depth order in a ramp of colours, turns about an axis
      through two points that you place in space, on an emulated 640 x 350, 16-colour PC display.
      The step and the angle of each turn are asked for at a prompt.")
# Its line in the install's README (desktop/README.in), after its name.
set(README "Shaded Toroid: the toroid as 144 shaded faces")
