// Stand-ins for the parts of the game screen that their features have not built yet. Each does
// what the feature does when nothing special happens (a closed popup just closes, an opener only
// clicks), so that the screen works as a whole: every layer that the screen shows by itself can
// be closed, and the HUD's buttons keep their guards. A feature that builds one of these deletes
// it here and defines it in its own file.
//
// Every feature of the screen is built: nothing stands in now.
