# The fuzz targets, sourced by run.sh and smoke.sh. A new target is a
# felm_fuzz_target() line in CMakeLists.txt and its name here.
FUZZ_TARGETS=(config_parser list_writer dos_path whole_run compaction viewer_reader
              web_text search_words search_index)
