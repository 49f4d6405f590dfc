list(APPEND BONECALL_PLATFORM_SOURCES
  src/platform/audio/AudioListener.cpp
  src/platform/audio/AudioMixer.cpp
  src/platform/audio/AudioSource.cpp
  src/platform/audio/AudioSystem.cpp
  src/platform/audio/SynthSounds.cpp
  src/platform/audio/WavFile.cpp
)
