#pragma once

#include <QTableWidget>

#include <functional>

//! The account list of the preferences window's File Transfers page: icon and name per row.
//! Delete and Backspace delete the selected accounts, as the page's Delete button does; every
//! key then moves the selection as usual.
class FileTransferTable : public QTableWidget {
    Q_OBJECT

public:
    explicit FileTransferTable(QWidget* parent = nullptr);

    //! Set by the preferences window that owns the page.
    std::function<void()> deleteSelected;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
