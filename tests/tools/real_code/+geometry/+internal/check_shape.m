function a = check_shape(shape)
error('geometry:shape', 'Unknown shape %s', shape);
a = 0;
