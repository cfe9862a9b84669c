// The page program is made of the modules alone; its entry is app/web/WebMain.cpp.
