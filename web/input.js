// Touch, tilt and the on-screen controls (filled in with the renderer).
