list(APPEND BONECALL_PLATFORM_SOURCES
  src/platform/ui/ButtonKey.cpp
  src/platform/ui/Canvas.cpp
  src/platform/ui/Joystick.cpp
  src/platform/ui/NavigableScreen.cpp
  src/platform/ui/RectTransform.cpp
  src/platform/ui/ScreenPlacement.cpp
  src/platform/ui/SpriteLibrary.cpp
  src/platform/ui/UiInput.cpp
  src/platform/ui/UiNavigator.cpp
)
