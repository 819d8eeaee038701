#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QMenu;
class QTableWidget;
class Ui_OrvaneList;

//! The browser's list page, serving every list page kind (0 to 6): a header bar (back, the sort
//! or filter combo, the search kind, the search field, options), a one-column table of row
//! widgets built from the client's records, and a footer (pages, "Show All Versions", status).
//! Its controls change the browser's state and ask it to run the page's query again.
class OrvaneList : public QWidget {
    Q_OBJECT

public:
    explicit OrvaneList(QWidget* parent = nullptr);
    ~OrvaneList() override;

    //! Rebuilds table, bars and footer for the browser's current page.
    void updateUserInterface();
    //! Reloads the thumbnails of the project and version rows.
    void updateThumbnails();
    void showMessage(QString text, bool isError);
    QString getSearch() const;
    void setSearch(QString& text);
    void clearSearch();
    //! 0 by name, 1 by status.
    int getSearchType() const { return searchType; }

    void FreeMenuActions(QMenu* menu);
    void FreePopupMenu();

    QTableWidget* table() const;
    QMenu* searchKindMenu() const { return popupMenu; }
    QMenu* searchStatusMenu() const { return statusMenu; }

public slots:
    void on_backButton_clicked();
    void on_optionsbutton_clicked();
    void on_lineEditSearch_returnPressed();
    void on_pushButtonDecPage_clicked();
    void on_pushButtonIncPage_clicked();
    void on_checkBox_ShowAllVersions_stateChanged(int state);
    void on_pushButtonSearchType_clicked();
    void onSearchTypeChanged(QAction* action);
    void on_comboBox_sort_currentIndexChanged(int index);

private:
    Ui_OrvaneList* ui = nullptr;
    QMenu* popupMenu = nullptr;
    QMenu* statusMenu = nullptr;
    int searchType = 0;
};

//! The settings dialog shown, raised and refreshed (the options buttons of the pages).
void showOrvaneSettings();
