# Entry points for people and CI. `make test` is the one command that installs
# what is needed, builds everything and runs all tests.
JOBS ?= $(shell nproc)
BUILD ?= build/test
FUZZ_BUILD ?= build/fuzz
RELEASE_BUILD ?= build/release
RUN_BUILD ?= build/run

.PHONY: deps test build fuzz release run clean

deps:
	scripts/install-deps.sh

# Debug with AddressSanitizer and UndefinedBehaviorSanitizer: the unit tests.
build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVEX_SANITIZE=ON -DTARVEX_BUILD_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# clang with libFuzzer: the fuzz targets.
fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVEX_FUZZ=ON -DTARVEX_BUILD_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Optimised, warnings as errors: the libraries and the benchmarks.
release: deps
	cmake -S . -B $(RELEASE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_WERROR=ON -DTARVEX_BUILD_TESTS=OFF -DTARVEX_BENCH=ON
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

test: build fuzz release
	scripts/run-tests.sh $(BUILD) $(FUZZ_BUILD) $(RELEASE_BUILD)

# Optimised, without tests: builds the program and starts it on this terminal.
run: deps
	cmake -S . -B $(RUN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEX_BUILD_TESTS=OFF
	cmake --build $(RUN_BUILD) -j $(JOBS) --target trx trx_crash_dialog
	$(RUN_BUILD)/bin/trx

clean:
	rm -rf build
