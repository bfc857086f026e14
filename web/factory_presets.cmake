# Writes the factory preset file as the installer has it: cmake -DSOURCE_DIR=... -DOUT_FILE=... -P
include(${SOURCE_DIR}/installer/WahwahDist.cmake)
wahwah_factory_presets(${OUT_FILE} ${SOURCE_DIR})
