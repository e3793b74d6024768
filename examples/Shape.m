% Abstract handle class: abstract methods declared by signature, a protected property and a static method.
classdef Shape < handle & pkg.mixin.Copyable
    properties (SetAccess = protected)
        Name = 'shape';
    end

    properties (Dependent)
        Description
    end

    methods
        function obj = Shape(name)
            if nargin > 0
                obj.Name = name;
            end
        end

        function d = get.Description(obj)
            d = sprintf('%s with area %.3f', obj.Name, obj.area());
        end
    end

    methods (Abstract)
        a = area(obj)
        p = perimeter(obj)
    end

    methods (Static, Access = public)
        function tf = isShape(x)
            tf = isa(x, 'Shape');
        end
    end
end
