# Puts the web edition's folder together (cmake -P, after both links):
#
#   SITE/index.html, pad.js, remote.js            the page (page.js written inside it)
#   SITE/brellix-HASH.js, brellix-HASH.wasm       the program, named by its content
#   SITE/sw.js, manifest.webmanifest, icons/       the installed application, offline
#   SITE/brellix.html                              all of it in one file, for file://
#
# The program's two files carry the hash of both in their names, and the page asks for
# exactly those: however a cache or a server holds on to files, a brellix-HASH.js never
# meets another build's .wasm. The service worker's version is the hash of everything it
# keeps, so any change to the folder installs a new one.
#
# Variables: SOURCE (platform/web), ICONS (desktop/icons), SPLIT (the folder of the linked
# brellix.js and brellix.wasm), SINGLE (the brellix.js that carries its WebAssembly), SITE.
foreach(variable SOURCE ICONS SPLIT SINGLE SITE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "makesite.cmake: ${variable} is not set")
  endif()
endforeach()

file(MAKE_DIRECTORY ${SITE})
file(SHA256 ${SPLIT}/brellix.js jshash)
file(SHA256 ${SPLIT}/brellix.wasm wasmhash)
string(SHA256 pairhash "${jshash}${wasmhash}")
string(SUBSTRING ${pairhash} 0 12 pairhash)
set(program brellix-${pairhash})

# Another build's program files go: the folder holds one pair.
file(GLOB old ${SITE}/brellix-*.js ${SITE}/brellix-*.wasm ${SITE}/brellix.js ${SITE}/brellix.wasm)
list(FILTER old EXCLUDE REGEX "/${program}\\.(js|wasm)$")
if(old)
  file(REMOVE ${old})
endif()
file(COPY_FILE ${SPLIT}/brellix.js ${SITE}/${program}.js ONLY_IF_DIFFERENT)
file(COPY_FILE ${SPLIT}/brellix.wasm ${SITE}/${program}.wasm ONLY_IF_DIFFERENT)

# pad.js and remote.js are fetched after the first picture; page.js goes inside the page
# (an older build's copy of it goes).
set(scripts pad.js remote.js)
file(REMOVE ${SITE}/page.js)
foreach(file ${scripts} manifest.webmanifest)
  file(COPY_FILE ${SOURCE}/${file} ${SITE}/${file} ONLY_IF_DIFFERENT)
endforeach()
set(icons brellix-32.png brellix-128.png brellix-256.png brellix.svg)
file(MAKE_DIRECTORY ${SITE}/icons)
foreach(icon ${icons})
  file(COPY_FILE ${ICONS}/${icon} ${SITE}/icons/${icon} ONLY_IF_DIFFERENT)
endforeach()

# Written only when different, so that an unchanged page keeps its time stamp.
function(write path content)
  if(EXISTS ${path})
    file(READ ${path} was)
    if(was STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${path} "${content}")
endfunction()

# A script written into the page in place of its <script src>.
function(inline html name code out)
  string(FIND "${code}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "makesite.cmake: ${name} holds </script and cannot go inside the page")
  endif()
  string(REPLACE "<script src=\"${name}\"></script>" "<script>\n${code}</script>" html "${html}")
  set(${out} "${html}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE}/index.html template)
file(READ ${SOURCE}/page.js pagescript)
string(REPLACE "@PROGRAM@" "${program}" page "${template}")
inline("${page}" page.js "${pagescript}" page)
write(${SITE}/index.html "${page}")

# What the service worker keeps, and its version.
set(kept index.html ${scripts} ${program}.js ${program}.wasm manifest.webmanifest)
foreach(icon ${icons})
  list(APPEND kept icons/${icon})
endforeach()
set(digests "")
set(names "'./'")
foreach(file ${kept})
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND names ", '${file}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 12 version)
file(READ ${SOURCE}/sw.js worker)
string(REPLACE "@VERSION@" "${version}" worker "${worker}")
string(REPLACE "@FILES@" "${names}" worker "${worker}")
write(${SITE}/sw.js "${worker}")

# The single file: the page with its scripts inside, and the program with its WebAssembly
# inside, for a page opened from a folder or a stick, where a browser may fetch nothing.
# It registers no service worker and names no other file.
set(single "${template}")
string(REGEX REPLACE "<link rel=\"(manifest|icon|preload)\"[^>]*>\n" "" single "${single}")
string(REGEX REPLACE "<!-- The program's files, fetched[^>]*>\n" "" single "${single}")
string(REPLACE " data-program=\"@PROGRAM@\"" "" single "${single}")
string(REPLACE "<script src=\"page.js\"></script>"
  "<script src=\"page.js\"></script>\n<script src=\"pad.js\"></script>\n<script src=\"remote.js\"></script>"
  single "${single}")
foreach(file page.js ${scripts})
  file(READ ${SOURCE}/${file} code)
  inline("${single}" ${file} "${code}" single)
endforeach()
file(READ ${SINGLE} code)
string(REPLACE "</body>" "<script src=\"brellix.js\"></script>\n</body>" single "${single}")
inline("${single}" brellix.js "${code}" single)
if(single MATCHES "@PROGRAM@|<script src=|<link rel=\"(manifest|icon|preload)\"")
  message(FATAL_ERROR "makesite.cmake: brellix.html still names another file")
endif()
write(${SITE}/brellix.html "${single}")
