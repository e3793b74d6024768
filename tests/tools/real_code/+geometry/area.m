function a = area(shape, varargin)
%AREA Area of a named shape: geometry.area('circle', r).
import geometry.internal.*
switch shape
    case 'circle'
        a = pi * varargin{1}^2;
    case 'rect'
        a = prod([varargin{:}]);
    otherwise
        a = check_shape(shape);
end
end
