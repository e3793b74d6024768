% Subclass calling its superclass constructor, with property set and get methods and operator overloading.
classdef Circle < Shape
    properties
        Radius = 1;
    end

    properties (Dependent, SetAccess = private)
        Diameter
    end

    methods
        function obj = Circle(r)
            obj = obj@Shape('circle');
            if nargin > 0
                obj.Radius = r;
            end
        end

        function set.Radius(obj, r)
            if ~isnumeric(r) || r < 0
                error('Circle:radius', 'Radius must be a non-negative number.');
            end
            obj.Radius = r;
        end

        function d = get.Diameter(obj)
            d = 2 * obj.Radius;
        end

        function a = area(obj)
            a = pi * obj.Radius ^ 2;
        end

        function p = perimeter(obj)
            p = 2 * pi * obj.Radius;
        end

        function c = plus(a, b)
            c = Circle(a.Radius + b.Radius);
        end

        function tf = eq(a, b)
            tf = abs(a.Radius - b.Radius) < eps;
        end
    end
end
