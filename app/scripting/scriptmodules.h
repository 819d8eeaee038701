#pragma once

#include <QString>

#include <memory>

class PrivatePythonCommands;
class PublicPythonAppCommands;
class PublicPythonPlaylistCommands;
class PublicPythonMediaItem;
class PublicPythonSessionCommands;
class PublicPythonAnnotationCommands;
class PublicPythonOrvaneCommands;

//! The seven built-in script modules: their import names, their classes and the aliases under
//! which the console binds one instance of each into the main namespace.
//!
//! The modules live in the program's static library, where a registration made by a static
//! initialiser could be dropped by the linker, so they are registered by an explicit call. A
//! finalised interpreter forgets the modules added to its table of built-in modules, so the
//! console registers them before every start.
namespace scriptmodules {

//! The instances bound in the main namespace, in import order; each shared with its Python
//! object.
struct Instances {
    std::shared_ptr<PrivatePythonCommands> privateCommands;
    std::shared_ptr<PublicPythonAppCommands> appCommands;
    std::shared_ptr<PublicPythonPlaylistCommands> playlistCommands;
    std::shared_ptr<PublicPythonMediaItem> mediaItem;
    std::shared_ptr<PublicPythonSessionCommands> sessionCommands;
    std::shared_ptr<PublicPythonAnnotationCommands> annotationCommands;
    std::shared_ptr<PublicPythonOrvaneCommands> orvaneCommands;
};

//! Adds the seven modules to the table of built-in modules, those missing from it; to be
//! called while no interpreter runs. Empty on success, else why it failed.
QString Register();

//! Makes new instances, imports the seven modules and binds the instances under their aliases
//! in `__main__` of the running interpreter. Empty on success, else the import's error.
QString Bind(Instances& instances);

} // namespace scriptmodules
