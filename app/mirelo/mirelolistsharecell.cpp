#include "app/mirelo/mirelolistsharecell.h"

#include "app/mirelo/mirelo.h"

#include <QHBoxLayout>
#include <QLabel>

MireloListShareCell::MireloListShareCell(QWidget* parent, MireloShare* share)
    : QWidget(parent)
    , title(new QLabel(this)) {
    // Share titles come from the service: never read as markup.
    title->setTextFormat(Qt::PlainText);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(title);
    updateCellForNewShare(share);
}

void MireloListShareCell::updateCellForNewShare(MireloShare* share) {
    title->setText(share ? share->title : QString());
}
