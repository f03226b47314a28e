# Writes FOLDER/SHA256SUMS: the SHA-256 of every file under FOLDER, one line
# each in the form sha256sum -c reads ("HASH *NAME", the name with forward
# slashes), sorted by name.
file(GLOB_RECURSE files RELATIVE ${FOLDER} ${FOLDER}/*)
list(REMOVE_ITEM files SHA256SUMS)
list(SORT files)
set(sums "")
foreach(name IN LISTS files)
  file(SHA256 ${FOLDER}/${name} hash)
  string(APPEND sums "${hash} *${name}\n")
endforeach()
file(WRITE ${FOLDER}/SHA256SUMS "${sums}")
