#pragma once

#include <QDialog>

class QTableWidget;

//! The participants of the review session: a table of their names and modes.
class BuddyListDialog : public QDialog {
    Q_OBJECT

public:
    explicit BuddyListDialog(QWidget* parent = nullptr);

    //! Fills the table again from the review-sync client's participants.
    void updateUINow();

    QTableWidget* table = nullptr;
};
