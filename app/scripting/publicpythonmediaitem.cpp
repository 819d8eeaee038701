// pybind11 and Python come before any Qt header: Qt's "slots" macro breaks Python's headers.
#include "app/scripting/scriptmoduleinit.h"

#include "app/scripting/publicpythonmediaitem.h"

#include "app/media/movie.h"

namespace py = pybind11;

PublicPythonMediaItem::PublicPythonMediaItem(const Movie& movie)
    : name(movie.name)
    , path(movie.filePath)
    , id(static_cast<int>(movie.id)) {}

namespace scriptmodules {

PyObject* InitPublicPythonMediaItem() {
    static py::module_::module_def definition;
    return MakeModule("PublicPythonMediaItem", definition, [](py::module_& module) {
        py::class_<PublicPythonMediaItem, std::shared_ptr<PublicPythonMediaItem>>(module,
                                                                                  "MediaItem")
            .def(py::init<>())
            .def_readonly("name", &PublicPythonMediaItem::name)
            .def_readonly("path", &PublicPythonMediaItem::path)
            .def_readonly("id", &PublicPythonMediaItem::id);
    });
}

} // namespace scriptmodules
