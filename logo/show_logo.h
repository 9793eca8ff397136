#pragma once

// Shows "ruvlogo.bmp" from the current directory in 640x480, 16 colours, with its own palette.
// Every failure only means no logo (or part of one); nothing is reported.
void show_logo();
