# Entry points for people and CI. `make test` is the one command that installs
# what is needed, builds everything and runs all tests.
JOBS ?= $(shell nproc)
BUILD ?= build/test
FUZZ_BUILD ?= build/fuzz

.PHONY: deps test build fuzz clean

deps:
	scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVEX_SANITIZE=ON -DTARVEX_BUILD_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVEX_FUZZ=ON -DTARVEX_BUILD_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

test: build fuzz
	scripts/run-tests.sh $(BUILD) $(FUZZ_BUILD)

clean:
	rm -rf build
