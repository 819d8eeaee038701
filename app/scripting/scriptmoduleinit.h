#pragma once

// For the script modules' own files only, which include pybind11 before anything else.
#include <pybind11/pybind11.h>

// The init functions of the seven built-in modules, each in its module's file.
namespace scriptmodules {

PyObject* InitPrivatePythonCommands();
PyObject* InitPublicPythonAppCommands();
PyObject* InitPublicPythonPlaylistCommands();
PyObject* InitPublicPythonMediaItem();
PyObject* InitPublicPythonSessionCommands();
PyObject* InitPublicPythonAnnotationCommands();
PyObject* InitPublicPythonOrvaneCommands();

//! A module object of that name, without docstring or state, filled by `define`. A Python error
//! fails the import with ImportError "initialization failed" chained to it; a native exception
//! fails it with its text.
template <typename Define>
PyObject* MakeModule(const char* name, pybind11::module_::module_def& definition, Define define) {
    auto module = pybind11::module_::create_extension_module(name, nullptr, &definition);
    try {
        define(module);
        return module.ptr();
    }
    PYBIND11_CATCH_INIT_EXCEPTIONS
}

} // namespace scriptmodules
