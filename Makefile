# Front door of the build: everything real happens in CMake under build/.
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local/spanlight

.PHONY: all setup configure check bench demo install clean fuzz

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

# Every fuzz target for FUZZ_SECONDS each, built by clang with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer in $(FUZZ_BUILD).
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_SMOKE   ?= 0
fuzz: setup
	@CC=clang CXX=clang++ cmake -S fuzz/libfuzzer -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@FUZZ_SMOKE=$(FUZZ_SMOKE) bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Copies the installation tree (CW_HOME) to PREFIX.
install: all
	mkdir -p $(PREFIX)
	cp -a $(BUILD)/home/. $(PREFIX)/

clean:
	rm -rf $(BUILD)
