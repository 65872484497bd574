#error "Qt Gui and Qt Widgets belong to the user interface layer; this layer must stay widget-free"
