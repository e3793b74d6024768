classdef Circle < Shape
    % A circle: a concrete shape that calls its superclass.
    properties (Constant)
        Kind = 'circle'
    end
    properties
        Radius = 1
    end
    methods
        function obj = Circle(r, id)
            if nargin < 2
                id = 0;
            end
            obj = obj@Shape(id);
            if nargin > 0
                obj.Radius = r;
            end
        end
        function a = area(obj)
            a = pi * obj.Radius.^2;
        end
        function p = perimeter(obj)
            p = 2 * pi * obj.Radius;
        end
        function addTag(obj, varargin)
            addTag@Shape(obj, 'round', varargin{:});
        end
        function c = plus(a, b)
            c = Circle(sqrt(a.Radius^2 + b.Radius^2));
        end
        function disp(obj)
            fprintf('Circle r=%g\n', obj.Radius);
        end
    end
end
