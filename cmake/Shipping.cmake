# What every shipped Windows module gets at link time: unreferenced functions and data
# dropped (so test setters that only test variants call never reach a user's machine)
# and no symbol table (names of internals are not shipped).
function(tanz_shipped_module target)
  target_link_options(${target} PRIVATE -Wl,--gc-sections -s)
endfunction()
