# The two commands of the README. Both install what is missing first.
BUILD  ?= build
JOBS   ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDOCKET_SANITIZE=ON

.PHONY: deps build test demo bench clean

deps:
	tools/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	tools/demo $(BUILD)

bench: deps
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOCKET_BENCH=ON
	cmake --build build-release -j $(JOBS)
	tools/run-benchmarks build-release

clean:
	rm -rf $(BUILD) build-release
