# Writes a C++ source of byte arrays, each registered under its resource name as the web module starts.
# cmake -DLIST=<file of "NAME path" lines> -DOUTPUT=<source> -P embed-resources.cmake
file(STRINGS "${LIST}" entries)
set(source "#include \"platform/web/web_resources.h\"\nnamespace {\n")
set(index 0)
foreach(entry IN LISTS entries)
    string(FIND "${entry}" " " space)
    string(SUBSTRING "${entry}" 0 ${space} name)
    math(EXPR start "${space} + 1")
    string(SUBSTRING "${entry}" ${start} -1 path)
    file(READ "${path}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND source "const std::uint8_t data${index}[] = {${bytes}};\n"
        "const platform::web::ResourceRegistration resource${index}{u\"${name}\", data${index}};\n")
    math(EXPR index "${index} + 1")
endforeach()
string(APPEND source "}  // namespace\n")
file(WRITE "${OUTPUT}" "${source}")
