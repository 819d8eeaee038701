/*
 * Puts a colour widget above OK and Cancel buttons that end the dialog as accepted or rejected.
 * The colour widget holds the only copy of the edited colour.
 */
#include "engine/qtwidget/ColorDialog.h"

#include "engine/qtwidget/ColorWidget.h"

#include <QBoxLayout>
#include <QDialogButtonBox>

namespace vl {
namespace qtwidget {

struct ColorDialog::Private {
    ColorWidget* colorWidget = nullptr;
};

ColorDialog::ColorDialog(const image::Color4f& color, QWidget* parent)
    : QDialog(parent)
    , _p(new Private) {
    setWindowTitle(tr("Color Picker"));
    _p->colorWidget = new ColorWidget;
    _p->colorWidget->setColor(color);
    auto buttonBox = new QDialogButtonBox;
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto layout = new QVBoxLayout;
    layout->addWidget(_p->colorWidget);
    layout->addWidget(buttonBox);
    setLayout(layout);
    connect(buttonBox, SIGNAL(accepted()), this, SLOT(accept()));
    connect(buttonBox, SIGNAL(rejected()), this, SLOT(reject()));
}

ColorDialog::~ColorDialog() = default;

// Cancel does not restore the starting colour, so check the dialog's result first. Read the
// reference before the dialog is deleted.
const image::Color4f& ColorDialog::color() const {
    return _p->colorWidget->color();
}

} // namespace qtwidget
} // namespace vl
