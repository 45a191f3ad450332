# The Windows build (cmake/mingw-w64-x86_64.cmake): what differs from the Linux one.
#   - GLU is Windows' glu32, the window system the Win32 backend (src/platform/win32/), not SDL;
#   - the generic layer opens and stamps files through Win32 (src/platform/win32/files.cpp)
#     instead of POSIX calls;
#   - everything is linked statically, so the programs import only Windows' own DLLs;
#   - plexara.exe is a GUI program with the icon and a manifest (UTF-8 as its code page, so
#     that paths and texts pass through the C library as the rest of the program writes them);
#     the tools stay console programs;
#   - GoogleTest is built from Debian's sources, which are the same for every system.
set(PLEXARA_SYSTEM_BACKEND plexara_platform_win32)
# The zip holds the programs with data\ beside them.
set(PLEXARA_DATA_FROM_PROGRAM "data/")
add_library(PkgConfig::GLU INTERFACE IMPORTED)
target_link_libraries(PkgConfig::GLU INTERFACE glu32)
# Header-only libraries of the host, the same on every system, seen through folders that hold
# them alone (the host's /usr/include must never be searched for Windows).
set(PLEXARA_HOST_HEADERS ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${PLEXARA_HOST_HEADERS})
file(CREATE_LINK /usr/include/nlohmann ${PLEXARA_HOST_HEADERS}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${PLEXARA_HOST_HEADERS})
if(PLEXARA_TESTS)
  # The test programs run under wine, listed when ctest starts rather than after each link.
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/windows/wine-run)
  endif()
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
add_link_options(-static)
# GCC 12 warns of an overlapping copy in std::string assignments from a literal that cannot
# overlap (GCC bug 105329); the Linux build, optimised alike, does not reach it.
add_compile_options(-Wno-restrict)
# Archives only: the import library of a DLL (zlib's, say) would make the program need the DLL.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# mingw-w64's GL/gl.h includes <windows.h> unless WINGDIAPI and APIENTRY are set (GL/glu.h
# also needs CALLBACK), and <windows.h> defines the platform layer's names (WM_SIZE, VK_F1, ...)
# as macros: the program's parts see GL alone. The Win32 backend includes <windows.h> itself,
# after platform.h.
add_compile_definitions(WINGDIAPI=__declspec\(dllimport\) APIENTRY=__stdcall CALLBACK=__stdcall)
# Files past 2 GB: off_t, ftello and fseeko of 64 bits, as on Linux; and the C library's
# localtime_r and the like, which mingw-w64 declares on request.
add_compile_definitions(_FILE_OFFSET_BITS=64 _POSIX_THREAD_SAFE_FUNCTIONS=200112L)

# The generic layer's POSIX file calls, replaced by their Win32 form.
function(plexara_windows_platform_sources variable)
  set(sources ${${variable}})
  list(FILTER sources EXCLUDE REGEX "/platform/files\\.cpp$")
  list(APPEND sources ${PROJECT_SOURCE_DIR}/src/platform/win32/files.cpp)
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

function(plexara_windows_backend)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/win32/*.cpp
       ${PROJECT_SOURCE_DIR}/src/platform/backends/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/files\\.cpp$")
  add_library(plexara_platform_win32 STATIC ${sources})
  target_link_libraries(plexara_platform_win32 PUBLIC plexara_platform_interface OpenGL::GL
    gdi32 user32 shell32 winmm)
  # What every backend shares comes after the backend too.
  target_link_libraries(plexara_platform_win32 INTERFACE plexara_platform)
endfunction()

# The viewer's icon (made from the packaged PNG pictures) and the programs' manifest, as
# resources.
function(plexara_windows_programs)
  set(icon ${PROJECT_BINARY_DIR}/plexara.ico)
  add_custom_command(OUTPUT ${icon}
    COMMAND python3 ${PROJECT_SOURCE_DIR}/cmake/png-to-ico.py ${icon}
      ${PROJECT_SOURCE_DIR}/packaging/icons/plexara-48.png
      ${PROJECT_SOURCE_DIR}/packaging/icons/plexara-256.png
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/png-to-ico.py
      ${PROJECT_SOURCE_DIR}/packaging/icons/plexara-48.png
      ${PROJECT_SOURCE_DIR}/packaging/icons/plexara-256.png)
  set(resources ${PROJECT_SOURCE_DIR}/src/platform/win32/plexara.rc)
  set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS
    "${icon};${PROJECT_SOURCE_DIR}/src/platform/win32/plexara.manifest")
  target_sources(plexara PRIVATE ${resources})
  target_include_directories(plexara PRIVATE ${PROJECT_BINARY_DIR})
  set_target_properties(plexara PROPERTIES WIN32_EXECUTABLE ON)
  set(tool_resources ${PROJECT_SOURCE_DIR}/src/platform/win32/plexara-tool.rc)
  set_source_files_properties(${tool_resources} PROPERTIES OBJECT_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/platform/win32/plexara.manifest)
  target_sources(plexara-inspect PRIVATE ${tool_resources})
  target_sources(plexara-render PRIVATE ${tool_resources})
endfunction()
