#pragma once

#include <QString>

class QDialog;

//! Gives a window whose subsystem is not built yet what the house asks of it: one line saying
//! what it will hold and a Close button that closes it (the window stays modeless). Its label
//! is named "standInLine".
void SetUpStandInWindow(QDialog* window, const QString& line);
