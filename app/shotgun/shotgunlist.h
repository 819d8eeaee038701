#pragma once

// The paged list of the Flow browser window (views 0 to 5): one cell per record of the Flow
// client's list for the view, with back, search, sort, page and options controls.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class ShotgunList : public QWidget {
    Q_OBJECT

public:
    explicit ShotgunList(QWidget* parent = nullptr);

    //! Rebuilds every row from a copy of the client's list for the view and sets the controls.
    void updateUserInterface();
    //! Each cell of views 0, 1, 3 and 4 re-reads its thumbnail.
    void updateThumbnails();
    //! The status line: red for an error, white otherwise.
    void showMessage(const QString& text, bool isError);
    void clearSearch();

    QPushButton* backButton = nullptr;
    QPushButton* pushButton_sort = nullptr;
    QLineEdit* lineEditSearch = nullptr;
    QPushButton* optionsbutton = nullptr;
    QTableWidget* tableWidget = nullptr;
    QPushButton* pushButtonDecPage = nullptr;
    QLabel* labelPageNumber = nullptr;
    QPushButton* pushButtonIncPage = nullptr;
    QLabel* statusLabel = nullptr;

public slots:
    void on_backButton_clicked();
    void on_optionsbutton_clicked();
    void on_lineEditSearch_returnPressed();
    void on_pushButtonDecPage_clicked();
    void on_pushButtonIncPage_clicked();
    void on_pushButton_sort_clicked();
    void sortListByName();
    void sortListByDate();
    void sortListByStatus();

private:
    //! The view's query with the search line's text, for that page.
    void readPage(int page);
};
