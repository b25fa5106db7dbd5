# Compiler flags shared by every target of one build tree.
option(TANZ_SANITIZE "Build native code with AddressSanitizer and UBSan" OFF)

add_compile_options(-Wall -Wextra -Wshadow -Werror=return-type)

if(WIN32)
  enable_language(RC)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(TANZ_PLATFORM win32)
    # Double arithmetic in SSE2 registers, as in the 64-bit build: x87's extended
    # precision would move truncations in the pixel filters and give other pixels.
    add_compile_options(-msse2 -mfpmath=sse)
  else()
    set(TANZ_PLATFORM win64)
  endif()
  # ANSI Windows calls throughout; no MFC, no UNICODE macros.
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
  # Deliverables carry their runtime: nothing to install beside them.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # Lets shipped modules drop what only test programs reference (cmake/Shipping.cmake).
  add_compile_options(-ffunction-sections -fdata-sections)
else()
  set(TANZ_PLATFORM native)
  if(TANZ_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()
