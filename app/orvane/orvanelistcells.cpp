/*
 * Implements the table rows for lists, reviews and projects, plus helpers that build thumbnail
 * requests and load icons. Each row is made from one client record and draws its picture in
 * updateUI. A left double click moves the browser to the view for that record's contents, sets the
 * record as the active one and redraws the browser. List and review rows also have an add button
 * that works once per row and hands the record's id to the shared client.
 */
#include "app/orvane/orvanelistcells.h"

#include "app/core/applicationcontroller.h"
#include "app/media/thumbnailcache.h"
#include "app/orvane/orvane.h"
#include "app/orvane/orvanebrowserdialog.h"
#include "app/orvane/orvanelist.h"

#include "ui_orvanelistcelllist.h"
#include "ui_orvanelistcellproject.h"
#include "ui_orvanelistcellreview.h"

#include <QMouseEvent>
#include <QUrl>

QString orvaneThumbnailRequest(const QString& id, const QString& path, int size) {
    Orvane* client = OrvaneInstance();
    QUrl url(client->serverUrl, QUrl::TolerantMode);
    // Replaces any path in the configured server address; scheme, host and port stay.
    url.setPath(path);
    // Each value percent-encoded, so a user name or key with "&", "+" or "#" stays one value.
    const auto encoded = [](const QString& value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    // All five values go in through a single arg call. Encoded text contains percent signs
    // followed by digits ("&" becomes "%26"), which chained calls would take for further
    // placeholders.
    return QString("%1?id=%2&username=%3&apiKey=%4&size=%5")
        .arg(url.toString(), encoded(id), encoded(client->apiUser), encoded(client->apiKey),
             QString::number(size));
}

// No callback is passed, so nothing redraws later; a null image has to be handled by the caller.
QImage orvaneResourceImage(const QString& path, bool keyWithoutQuery) {
    QString resource = path;
    return TheThumbnailCache()->getThumbnailFromCache(keyWithoutQuery, resource, nullptr, 0, false);
}

bool orvaneUserMayAdd() {
    return GetApplicationController()->UserMayControl();
}

namespace {

void showResourceOn(QLabel* label, const char* path) {
    const QImage image = orvaneResourceImage(path, true);
    if (!image.isNull()) {
        label->setPixmap(QPixmap::fromImage(image));
    }
}

//! The list and review rows' shared start: name, icon, and the one-shot add button.
template <typename Form>
void setUpAddRow(QWidget* row, Form* ui, const QString& name, bool& addEnabled) {
    ui->setupUi(row);
    ui->nameLabel->setTextFormat(Qt::PlainText);
    ui->nameLabel->setText(name);
    ui->addToSessionButton->setStyleSheet("");
    addEnabled = orvaneUserMayAdd();
    ui->addToSessionButton->setEnabled(addEnabled);
}

} // namespace

OrvaneListCellList::OrvaneListCellList(QWidget* parent, OrvaneListItem& item)
    : QWidget(parent)
    , listId(item.id)
    , name(item.name)
    , isOpen(item.isOpen)
    , ui(new Ui_OrvaneListCellList) {
    setUpAddRow(this, ui, name, addEnabled);
    updateUI();
}

OrvaneListCellList::~OrvaneListCellList() {
    delete ui;
}

void OrvaneListCellList::updateUI() {
    showResourceOn(ui->thumbnail, ":/Resources/ovr/List.svg");
}

void OrvaneListCellList::mouseDoubleClickEvent(QMouseEvent* event) {
    if (Qt::LeftButton != event->button()) {
        return;
    }
    // View 6 shows a list's versions. The query takes the search text, search kind and sort order
    // the page has after the view change, so they apply inside the list too. The redraw comes
    // last, once the view and active list are set.
    OrvaneBrowserDialog& browser = TheOrvaneBrowserWindow();
    browser.SetView(6, true);
    QString search = browser.listPage()->getSearch();
    const bool byName = 0 == browser.listPage()->getSearchType();
    OrvaneInstance()->setupMoviesForList(listId, search, byName, browser.versionSortOrder);
    browser.activeList = OrvaneListItem{listId, name, isOpen};
    browser.updateUserInterface();
}

void OrvaneListCellList::on_addToSessionButton_clicked() {
    if (!addEnabled) {
        return;
    }
    // Cleared before the request goes out, so a second click returns early. The button is only
    // painted grey, not disabled; this flag is what blocks it. A newly built row starts with a
    // fresh one.
    addEnabled = false;
    ui->addToSessionButton->setStyleSheet("color: grey;");
    OrvaneInstance()->setupMoviesAndAddToKorvalaForList(listId, true);
    setFocus(Qt::OtherFocusReason);
}

OrvaneListCellReview::OrvaneListCellReview(QWidget* parent, OrvaneReviewItem& item)
    : QWidget(parent)
    , reviewId(item.id)
    , name(item.name)
    , isOpen(item.isOpen)
    , ui(new Ui_OrvaneListCellReview) {
    setUpAddRow(this, ui, name, addEnabled);
    updateUI();
}

OrvaneListCellReview::~OrvaneListCellReview() {
    delete ui;
}

void OrvaneListCellReview::updateUI() {
    showResourceOn(ui->thumbnail, ":/Resources/ovr/Review.svg");
}

void OrvaneListCellReview::mouseDoubleClickEvent(QMouseEvent* event) {
    if (Qt::LeftButton != event->button()) {
        return;
    }
    // View 4 hides the search field and sort combo, so unlike a list's query this one takes the
    // review id alone.
    OrvaneBrowserDialog& browser = TheOrvaneBrowserWindow();
    browser.SetView(4, true);
    OrvaneInstance()->setupMoviesForReview(reviewId);
    browser.activeReview = OrvaneReviewItem{reviewId, name, isOpen};
    browser.updateUserInterface();
}

void OrvaneListCellReview::on_addToSessionButton_clicked() {
    if (!addEnabled) {
        return;
    }
    // Same one-time rule as in the list row: the flag drops first, then the request is made.
    addEnabled = false;
    ui->addToSessionButton->setStyleSheet("color: grey;");
    OrvaneInstance()->setupMoviesAndAddToKorvalaForReview(reviewId, true);
    setFocus(Qt::OtherFocusReason);
}

OrvaneListCellProject::OrvaneListCellProject(QWidget* parent, OrvaneProject& record)
    : QWidget(parent)
    , project(record)
    , ui(new Ui_OrvaneListCellProject) {
    ui->setupUi(this);
    ui->nameLabel->setTextFormat(Qt::PlainText);
    ui->nameLabel->setText(project.fullName);
    updateUI();
}

OrvaneListCellProject::~OrvaneListCellProject() {
    delete ui;
}

// Can run repeatedly: OrvaneList::updateThumbnails calls it again, so a picture that was missing
// at first replaces the fallback icon. If neither image is available, the label keeps what it had.
void OrvaneListCellProject::updateUI() {
    const QImage fallback = orvaneResourceImage(":/Resources/ovr/Project.svg", false);
    QImage image;
    if (!project.thumbnailId.isEmpty()) {
        QString request = orvaneThumbnailRequest(project.thumbnailId);
        // The first argument keeps the query in the cache key. Requests for two projects differ
        // only in the id there, so without it they would share one picture.
        image = TheThumbnailCache()->getThumbnailFromCache(
            false, request, &OrvaneBrowserDialog::updateThumbnails, 0, false);
    }
    if (!image.isNull()) {
        ui->thumbnail->setPixmap(QPixmap::fromImage(OrvaneInstance()->ScaleImage(
            image, ui->thumbnail->width(), ui->thumbnail->height(), false)));
    } else if (!fallback.isNull()) {
        ui->thumbnail->setPixmap(QPixmap::fromImage(fallback));
    }
}

void OrvaneListCellProject::mouseDoubleClickEvent(QMouseEvent* event) {
    if (Qt::LeftButton != event->button()) {
        return;
    }
    OrvaneBrowserDialog& browser = TheOrvaneBrowserWindow();
    browser.SetView(2, true);
    // Set before the redraw. The active project also supplies the statuses offered by the page's
    // search menu.
    browser.SetActiveProject(project);
    browser.updateUserInterface();
}
