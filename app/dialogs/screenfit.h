#pragma once

class QWidget;

//! Keeps every top-level window the application shows inside the available area of its screen
//! (the desktop's panels left out): a window larger than that area shrinks to it (not below its
//! minimum size), one that reaches past an edge moves back in. Menus, tool tips and other
//! pop-ups place themselves. Installed once for the process; later calls change nothing.
void KeepWindowsOnScreen();

//! Shrinks and moves the top-level window into its screen's available area.
void FitWindowToScreen(QWidget* window);
