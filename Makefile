# Front door of the build: everything real happens in CMake under build/.
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local/spanlight

.PHONY: all setup configure check bench demo demo-java install clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

check: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: all
	@bash bench/run.sh $(BUILD)

# The main job: the sample program instrumented, built, run and reported.
demo: all
	@bash scripts/demo.sh $(abspath $(BUILD))

# The Java sample: built through spanrun javac, run and reported.
demo-java: all
	@bash scripts/demo_java.sh $(abspath $(BUILD))

# Copies the installation tree (CW_HOME) to PREFIX.
install: all
	mkdir -p $(PREFIX)
	cp -a $(BUILD)/home/. $(PREFIX)/

clean:
	rm -rf $(BUILD)
