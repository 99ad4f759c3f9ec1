// The embedded files are attached to this target in CMakeLists.txt; this unit only gives it a source.
