# Front door of the build: everything real happens in CMake under build/.
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local/spanlight
SANITIZE_BUILD ?= build-sanitize

.PHONY: all setup configure check check-fast check-sanitize bench demo demo-java install clean fuzz

all: configure
	cmake --build $(BUILD) -j $(JOBS)

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

check: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The unit tests alone (CTest label `unit`), for the edit-compile-test loop.
check-fast: all
	cd $(BUILD) && ctest -L unit --output-on-failure -j $(JOBS)

# The unit tests, the run-time library's tests and the programs they run,
# built with AddressSanitizer and UndefinedBehaviorSanitizer, and the
# run-time's threaded tests with ThreadSanitizer, in a build of their own.
check-sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPANLIGHT_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest -L 'unit|runtime' --output-on-failure -j $(JOBS)

bench: all
	@bash bench/run.sh $(BUILD)

# The main job: the sample program instrumented, built, run and reported.
# Builds only what the demo needs; `make` and `make check` build everything.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target demo
	@bash scripts/demo.sh $(abspath $(BUILD))

# The Java sample: built through spanrun javac, run and reported.
demo-java: all
	@bash scripts/demo_java.sh $(abspath $(BUILD))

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
	rm -rf $(BUILD) $(SANITIZE_BUILD)
