/*
 * Constructs the table by handing its parent to QTableWidget.
 */
#include "app/playlist/grouptable.h"

GroupTable::GroupTable(QWidget* parent)
    : QTableWidget(parent) {}
