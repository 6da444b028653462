# Entry points for people and CI. `make test` is the one command that installs
# what is needed, builds everything and runs all tests. The four build trees
# are the presets of CMakePresets.json (test, fuzz, release, run), so an
# editor configures exactly what CI builds; each tree has its
# compile_commands.json.
JOBS ?= $(shell nproc)
BUILD := build/test
FUZZ_BUILD := build/fuzz
RELEASE_BUILD := build/release
RUN_BUILD := build/run

.PHONY: deps test build fuzz release run clean

deps:
	scripts/install-deps.sh

# Debug with AddressSanitizer and UndefinedBehaviorSanitizer: the unit tests.
build: deps
	cmake --preset test
	cmake --build $(BUILD) -j $(JOBS)

# clang with libFuzzer: the fuzz targets.
fuzz: deps
	cmake --preset fuzz
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Optimised, warnings as errors: the libraries and the benchmarks.
release: deps
	cmake --preset release
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

test: build fuzz release
	scripts/run-tests.sh $(BUILD) $(FUZZ_BUILD) $(RELEASE_BUILD)

# Optimised, without tests: builds the program and starts it on this terminal.
run: deps
	cmake --preset run
	cmake --build $(RUN_BUILD) -j $(JOBS) --target trx trx_crash_dialog
	$(RUN_BUILD)/bin/trx

clean:
	rm -rf build
