#pragma once

#include "engine/core/ISystem.h"
#include "engine/core/Path.h"

#include <QStringList>

#include <functional>

class QWidget;

namespace vl {
namespace qtwidget {

//! Opens Qt's modal open-file dialog, filtered to every extension the engine can read. The
//! extensions are read once, when the system is made; every dialog starts in the stored path.
class FileBrowserSystem : public system::ISystem {
protected:
    void _init(const std::shared_ptr<system::Context>&);

    FileBrowserSystem();

public:
    ~FileBrowserSystem() override;

    static std::shared_ptr<FileBrowserSystem> create(const std::shared_ptr<system::Context>&);

    //! A stored preference; the dialog does not read it.
    bool isNativeFileDialog() const;
    void setNativeFileDialog(bool);

    //! The directory the dialog opens in; initially the working directory.
    const std::string& getPath() const;
    //! Stored as given.
    void setPath(const std::string&);

    //! The extensions with their leading dots.
    const QStringList& getExtensions() const;

    //! The dialog's filter: "Files (*.otio *.otioz ...)", or empty without extensions.
    QString getFilter() const;

    //! Runs the dialog and returns once it has closed and the callback has run with the chosen
    //! file (an empty path when the user cancelled).
    void open(QWidget* window, const std::function<void(const file::Path&)>&);

private:
    struct Private;
    std::unique_ptr<Private> _p;
};

} // namespace qtwidget
} // namespace vl
