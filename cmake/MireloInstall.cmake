# Installs the engine libraries with a CMake package configuration, so that programs outside
# the tree can find_package(MireloEngine) and link Mirelo::<module>.
include(CMakePackageConfigHelpers)
install(EXPORT MireloEngineTargets NAMESPACE Mirelo:: DESTINATION lib/cmake/MireloEngine)
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/MireloEngineConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/MireloEngineConfig.cmake" INSTALL_DESTINATION lib/cmake/MireloEngine)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/MireloEngineConfigVersion.cmake"
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/MireloEngineConfig.cmake"
    "${PROJECT_BINARY_DIR}/MireloEngineConfigVersion.cmake"
    "${PROJECT_SOURCE_DIR}/cmake/MireloDependencies.cmake"
    DESTINATION lib/cmake/MireloEngine)
