# Entry points for people and CI. `make test` is the one command that installs
# what is needed, builds everything and runs all tests; `make run` builds the
# program and starts it. The three build trees are the presets of
# CMakePresets.json (test, release, run), so an editor configures exactly what
# CI builds; each tree has its compile_commands.json.
JOBS ?= $(shell nproc)
BUILD := build/test
RELEASE_BUILD := build/release
RUN_BUILD := build/run

.PHONY: deps test build release run clean

deps:
	scripts/install-deps.sh

# clang with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer: the
# unit tests and the fuzz targets.
build: deps
	cmake --preset test
	cmake --build $(BUILD) -j $(JOBS)

# Optimised, warnings as errors: the unit tests again, without sanitizers,
# and the benchmarks.
release: deps
	cmake --preset release
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

# Builds both trees, runs every test and prints what it cost.
test: deps
	JOBS=$(JOBS) scripts/run-tests.sh $(BUILD) $(RELEASE_BUILD)

# Optimised, without tests: builds the program and starts it on this terminal.
run: deps
	cmake --preset run
	cmake --build $(RUN_BUILD) -j $(JOBS) --target trx trx_crash_dialog
	$(RUN_BUILD)/bin/trx

clean:
	rm -rf build
